#pragma once

#include <QPushButton>

// A push button whose caption breaks into lines when it is wider than the button, as
// the design's large captions ("Bilgileri Güncelle") expect.
class WrappingButton : public QPushButton
{
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent *) override;
};
