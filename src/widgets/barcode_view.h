#pragma once

#include "platform/barcode/code128.h"

#include <QWidget>
#include <optional>

// The main window's barcode of the current line: the Code 128 symbol of its data, drawn
// with whole pixels per module. Data that cannot be encoded shows no symbol.
class BarcodeView : public QWidget
{
    Q_OBJECT
  public:
    explicit BarcodeView(QWidget *parent = nullptr);

    void setData(const QString &data); // "" clears the symbol
    QString data() const { return m_data; }
    bool hasSymbol() const { return m_symbol.has_value(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_data;
    std::optional<Code128Symbol> m_symbol;
};
