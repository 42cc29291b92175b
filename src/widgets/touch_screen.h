#pragma once

#include <functional>

class QApplication;
class QDialog;
class QScreen;

// What a touch screen asks of every dialog and menu the station opens (message boxes,
// input boxes, the file chooser, the printer set-up, the hidden menus): targets a finger
// hits without aiming, text to match, Qt's own standard texts in Turkish, and a place
// above the keyboard and keypad, which float over every window.
namespace TouchScreen
{

// 9 mm, the smallest target for a finger, in pixels of `screen` at its real size (Qt's
// physical resolution).
int fingerPixels(const QScreen *screen);

// Qt's Turkish for its standard buttons and dialogs ("Tamam", "İptal", "Aç"). False when
// the translation is not installed (the texts stay English).
bool loadQtTurkish(QApplication &app);

// Qt's Turkish loaded, and from now on each dialog and menu made finger-sized when it is
// first laid out, each dialog opening above the floating windows. Once per application;
// later calls do nothing.
void prepare(QApplication &app);

// What gives a dialog with a text box its keyboard as it is shown (the station's own).
void setKeyboardForDialogs(std::function<void(QDialog *)> attach);

} // namespace TouchScreen
