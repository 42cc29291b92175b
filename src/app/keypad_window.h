#pragma once

#include "widgets/floating_window.h"

#include <QMap>
#include <QSet>
#include <functional>

class KeypadHost;
class QLineEdit;
class QMenu;
class QPushButton;

// The quantity and price keypad: a 4 x 4 block of large keys under the entry field,
// with "Kapat" and "Tamam" below. "Tamam" writes the number into the main window's
// field being edited, goes on from the quantity to the price and closes after the price.
class KeypadWindow : public FloatingWindow
{
    Q_OBJECT
  public:
    KeypadWindow(const SharedState &shared, WindowSystem &windowSystem, DesignScale scale,
                 KeypadHost &host, QWidget *owner);

    QString entryText() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void firstActivation() override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void buildKeys();
    QPushButton *addKey(const QString &name, const QString &caption, QPointF place, double points,
                        const QColor &colour, std::function<void()> action);
    void setEntry(const QString &text);
    void entryChanged();
    void confirm();
    void clear();
    bool typed(QKeyEvent *event);
    void snapBesideMainWindow();
    void scaleToSize();

    KeypadHost &m_host;
    QLineEdit *m_entry = nullptr;
    QPushButton *m_confirmKey = nullptr;
    QMenu *m_popup = nullptr;
    QSet<QObject *> m_numberKeys; // a right press on one of them opens the pop-up
    struct DesignPlace {
        QRectF twips;
        double points;
    };
    QMap<QWidget *, DesignPlace> m_design;
};
