/*
 * Fills the window once, in the constructor, from the lists it is given; nothing is connected, so
 * later catalogue changes need a new window.
 */
#include "catalogue_window.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

CatalogueWindow::CatalogueWindow(const CatalogueLists &lists, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral(" Velmora Satış Takip"));
    auto *layout = new QVBoxLayout(this);

    auto *staff = new QComboBox(this);
    staff->setObjectName(QStringLiteral("Combo1"));
    // With no staff the box still holds one row, so a row does not prove there is a salesperson.
    if (lists.staff.isEmpty())
        staff->addItem(QStringLiteral("Eleman Yok"));
    else
        staff->addItems(lists.staff);

    auto *items = new QListView(this);
    items->setObjectName(QStringLiteral("List1"));
    items->setUniformItemSizes(true); // stays fast with many thousands of rows
    // setModel takes no ownership; as the model's parent, the view deletes it along with itself.
    items->setModel(new QStringListModel(lists.items, items));

    layout->addWidget(new QLabel(QStringLiteral("Satış Elemanı"), this));
    layout->addWidget(staff);
    layout->addWidget(new QLabel(QStringLiteral("Stoklar (%1)").arg(lists.items.size()), this));
    layout->addWidget(items);
    resize(640, 720);
}
