#include "core/datafilebackup.h"

#include "core/datafile.h"
#include "core/datafilenames.h"
#include "core/filesteps.h"
#include "core/shared.h"

#include <QFileInfo>

using namespace Hoofdmodule;
using namespace DataFileSteps;

bool MaakBackup(const QString &naamAlsGetypt, const QString &werkkopie)
{
    if (AlleenLezen)
        return false;
    // The file is replaced, never a link that names it; and the log lets go of the file that
    // becomes the backup: its next record opens the file that then bears the name.
    const QString naam = DataFileRealPath(naamAlsGetypt);
    DataLog::instance().close();
    const QString backup = BackupNaam(naam);
    const bool hadData = QFileInfo::exists(naam);
    const bool withCopy = !werkkopie.isEmpty() && !naam.isEmpty();
    if (hadData && !withCopy) {
        // rename() puts the data file in the old backup's place in one step: there is a backup
        // at every moment, whenever the program is stopped.
        failedFile = backup;
        return renameOver(naam, backup);
    }
    if (hadData && !sharedAs(naam, backup))
        return false;
    // The data file is still there and the new backup holds the same data; the working copy
    // now replaces the data file in one step.
    failedFile = naam;
    return !withCopy || renameOver(werkkopie, naam);
}
