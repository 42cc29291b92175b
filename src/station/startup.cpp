#include "startup.h"

#include "common/design.h"
#include "common/logging.h"
#include "common/shared_state.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/printer_system.h"
#include "settings/settings_store.h"
#include "station/station_choices.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

Startup::Startup(const SettingsStore &settings, SharedState &shared, StationChoices &choices,
                 PrinterSystem &printers, CatalogueSource &reader, StartupPlaces places,
                 QObject *parent)
    : QObject(parent), m_settings(settings), m_shared(shared), m_choices(choices),
      m_printers(printers), m_reader(reader), m_places(std::move(places)),
      m_catalogue(m_places.catalogueFolder)
{
}

Startup::~Startup()
{
    if (m_worker)
        m_worker->wait(); // the install must not outlive what it writes with
}

void Startup::run()
{
    prepare();
    installCatalogue();
}

void Startup::prepare()
{
    const QString name = m_places.launcherName.isEmpty()
                             ? QFileInfo(m_places.executablePath).completeBaseName()
                             : m_places.launcherName;
    const QString launcherProblem =
        DesktopLauncher::Create_ShortCut(m_places.executablePath, m_places.desktopFolder, name);
    if (!launcherProblem.isEmpty())
        qCInfo(lcApp, "Desktop launcher not written: %s", qPrintable(launcherProblem));
    Design::useFreeFonts();
    m_choices.readAtStartUp();
    m_shared.setLayoutUnlocked(
        SettingsStore::toBoolean(m_settings.ReadSetting(SettingKeys::LayoutUnlockedFlag))
            .value_or(false));
    m_printers.startWith(m_choices.PrinterDeviceName());
}

bool Startup::needsInstall()
{
    // Looking costs a read of each catalogue file (and of a Jet file copied anew): once.
    if (!m_toImport)
        m_toImport = m_catalogue.filesToImport(m_reader);
    return !m_toImport->isEmpty();
}

void Startup::installCatalogue()
{
    LocalCatalogue::removeLeftovers(m_catalogue.folder());
    needsInstall();
    auto problems = std::make_shared<QStringList>();
    const QList<LocalCatalogue::File> files = *m_toImport;
    // Usually only a look at each file; a first install, or a file of an earlier version
    // to bring up to date, takes seconds: never on the window's thread.
    m_worker = QThread::create([this, problems, files] {
        *problems = m_catalogue.installFromSource(m_reader, files);
        *problems += m_catalogue.prepareLocalFiles();
    });
    connect(m_worker, &QThread::finished, this, [this, problems] {
        m_worker->deleteLater();
        m_worker = nullptr;
        emit finished(*problems + absentCatalogue());
    });
    m_worker->start();
}

// A file that was there but could not be read has said so already; a catalogue file
// with neither a local copy nor a delivered file to make one from is reported here.
QStringList Startup::absentCatalogue() const
{
    for (LocalCatalogue::File file : {LocalCatalogue::File::Stock, LocalCatalogue::File::Accounts})
        if (!m_catalogue.hasLocal(file) && m_catalogue.sourceFile(file, m_reader).isEmpty())
            return {QStringLiteral("Katalog bulunamadı. %1 ve %2 dosyaları şu klasörde "
                                   "olmalı: %3")
                        .arg(m_reader.fileName(LocalCatalogue::File::Stock),
                             m_reader.fileName(LocalCatalogue::File::Accounts),
                             QDir::toNativeSeparators(m_catalogue.folder()))};
    return {};
}
