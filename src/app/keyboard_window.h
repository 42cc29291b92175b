#pragma once

#include "widgets/floating_window.h"

#include <QVector>

class KeyboardHost;
class QLabel;
class QPushButton;
class StationChoices;
class ToggleKey;

// The on-screen Turkish keyboard: 49 keys in four rows that type into the main window's
// search field, a case key that switches Caps Lock, and a close key. It remembers where
// it stood.
class KeyboardWindow : public FloatingWindow
{
    Q_OBJECT
  public:
    KeyboardWindow(const SharedState &shared, StationChoices &choices, ToggleKey &capsLock,
                   WindowSystem &windowSystem, DesignScale scale, KeyboardHost &host,
                   QWidget *owner);

    void touchKey(int index);
    bool upperCaseOn() const { return m_upperCaseOn; }
    int highlightIndex() const { return m_highlight; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void pointerOver(int index); // -1: the close key
    void paint(QWidget *key, const QColor &colour);
    void firstActivation() override;
    QPoint storedPlace() const;
    QPoint openingPlace() const;

    StationChoices &m_choices;
    ToggleKey &m_capsLock;
    KeyboardHost &m_host;
    QVector<QLabel *> m_keys;
    QPushButton *m_close = nullptr;
    bool m_upperCaseOn = false;
    int m_highlight = 0;
};
