#include "mainwindow/filemenu.h"

#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/menucommands.h"
#include "mainwindow/settingsdialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "printing/printrun.h"
#include "support/language.h"
#include "support/utilities.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>

using namespace Hoofdmodule;

void OpenDataFile(mdiQLV2 &w, const QString &listed)
{
    if (!listed.isEmpty() && !acceptAsDataFile(listed))
        return;
    // Opening a file while logging stops logging first; a pending working copy of the data
    // file is settled first, under its expanded name.
    w.StopVerbinding();
    if (!settlePendingEdits())
        return;
    QString name = Meetbestandsnaam;
    bool chosen = true;
    if (listed.isEmpty()) {
        chosen = OpenMeetbestand(name);
    } else {
        name = listed;
        loadChosenDataFile(name);
        w.ZetTitel();
    }
    w.LaadStrings();
    if (chosen && Antwoord() == 1 && QFileInfo::exists(VervangDatum(name)))
        UpdateFileMenu(name);
    VulRecenteBestanden();
}

void KoppelBestandsmenu(mdiQLV2 &w)
{
    auto on = [&w](const char *name, std::function<void()> handler) {
        w.onMenuItem(QLatin1String(name), std::move(handler));
    };
    on("mnuFileExit", [&w] { w.mnuFileExit_Click(); });
    on("mnuFileOpen", [&w] { OpenDataFile(w); });
    // Pending edits of the data file are settled before it is copied or left: Cancel leaves
    // everything as it was.
    on("mnuFileSaveAs", [] {
        if (!settlePendingEdits())
            return;
        BewaarMeetbestandAls(Meetbestandsnaam, false);
    });
    on("mnuFileNew", [&w] {
        if (!settlePendingEdits())
            return;
        // A new data file: logging stops with its stop record and the table starts empty.
        w.StopVerbinding();
        DataLog::instance().close();
        // A new file is offered a name nothing uses: the data file's own name would put the
        // new run over the old one, and over its edits when their accept failed just now.
        QString name = freeDataFileName(Meetbestandsnaam);
        if (BewaarMeetbestandAls(name, true)) {
            HerstelGrafieken();
            AantalRijen = 0;
        }
        w.LaadStrings();
    });
    for (int i = 0; i < 4; ++i) {
        QAction *entry = w.menuItem(QStringLiteral("mnuRecentFile%1").arg(i));
        QObject::connect(entry, &QAction::triggered, &w, [&w, entry] {
            if (const QString name = entry->data().toString(); !name.isEmpty())
                OpenDataFile(w, name);
        });
    }
    on("mnuFileSettings", [&w] {
        w.StopVerbinding();
        const bool alreadyOpen = frmInstellen::geopend() != nullptr;
        frmInstellen *dialog = frmInstellen::Tonen();
        w.LaadStrings();
        // The dialog answers after this command has returned; only its OK changes the settings.
        // (A dialog already open is only brought forward, and already followed.)
        if (!alreadyOpen)
            QObject::connect(dialog, &QDialog::accepted, &w, [&w] {
                w.PlaatsAanduidingenCOM();
                Hoofdmodule::markSettingsChanged();
                ActiverenKnopBewaren();
            });
    });
    on("mnuFileSaveSettings", [] { saveSettingsCommand(); });
    on("mnuSaveSettingsAs", [] { saveSettingsAsCommand(); });
    on("mnuReadSettings", [&w] {
        // From the settings file in use: after Save settings as, that is in another folder.
        const QString chosen = DialogProvider::current().openFileName(
            &w, VerwijderAmpersand(Taaltekst(315), QString()), InstellingenBestandsnaam,
            Taaltekst(119) + QStringLiteral(" (*") + InstellingenExtensie + QLatin1Char(')'));
        // A file deleted while the dialog was open is not taken.
        if (chosen.isEmpty() || !QFileInfo::exists(chosen))
            return;
        InstellingenBestandsnaam = chosen;
        Registry::write(RegisterNaam, "Settings", "FileNameSettings", chosen);
        InstellingenHerladen = true;
    });
    on("mnuFilePrint", [&w] {
        if (ZijnErVensters())
            Printerkode::AfdrukkenMetDialoog(&w);
    });
}
