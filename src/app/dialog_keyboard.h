#pragma once

#include "widgets/design_scale.h"

#include <QWidget>

class QDialog;
class QLineEdit;
class QPushButton;

// The station's Turkish keyboard for the text boxes of a dialog (the input boxes, the file
// chooser): a window of the dialog's own, since a modal dialog lets no other window be
// touched, at the foot of the screen above everything, typing into whichever of the
// dialog's text boxes has the focus. It never takes the focus itself, and goes with the
// dialog.
class DialogKeyboard : public QWidget
{
    Q_OBJECT
  public:
    // Gives `dialog` its keyboard when it has a text box to type in (once; later calls
    // show it again) and moves the dialog clear of it.
    static void attach(QDialog *dialog, const DesignScale &scale);

    void touchKey(int index);

  private:
    DialogKeyboard(QDialog *dialog, const DesignScale &scale);
    QLineEdit *target() const;
    void showCase();
    void placeBelow(QDialog *dialog);

    QDialog *m_dialog;
    QVector<QPushButton *> m_keys;
    bool m_upperCaseOn = false;
};
