/*
 * Runs the folder checks with a chat callback that drops its lines, and reports a failure as one
 * status line instead.
 */
#include "map_write_test.h"

#include "gta2/gta2_folder_checks.h"
#include "gta2/status_sink.h"

bool MapWriteTest::passes()
{
    Gta2FolderChecks checks(m_gta2Folder, [](ChatColour, const QString &) {});
    const ActionResult written = checks.writeTest();
    if (written.ok)
        return true;
    m_status.addStatus(QStringLiteral("Error during write test: ") + written.reason);
    return false;
}
