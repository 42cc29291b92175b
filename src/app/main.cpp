#include "catalogue_window.h"
#include "settings/settings_store.h"
#include "station.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(SettingsStore::executableApplicationName());

    LocalCatalogue catalogue(QCoreApplication::applicationDirPath());
    HelperProcessJetReader reader;
    DataSource data1;
    const CatalogueLists lists = loadCatalogue(catalogue, reader, data1);

    CatalogueWindow window(lists);
    window.show();
    if (!lists.problems.isEmpty())
        QMessageBox::warning(&window, QStringLiteral("Velmora Vovarid"),
                             lists.problems.join(QLatin1Char('\n')));
    return app.exec();
}
