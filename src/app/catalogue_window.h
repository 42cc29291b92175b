#pragma once

#include "station.h"

#include <QWidget>

// A plain view of the catalogue: the item list and the salespersons.
class CatalogueWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit CatalogueWindow(const CatalogueLists &lists, QWidget *parent = nullptr);
};
