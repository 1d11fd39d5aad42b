#include "map_write_test.h"

#include "gta2/gta2_folder_checks.h"
#include "gta2/status_sink.h"

bool MapWriteTest::passes()
{
    Gta2FolderChecks checks(m_gta2Folder, [](ChatColour, const QString &) {});
    QString error;
    if (checks.writeTest(&error))
        return true;
    m_status.addStatus(QStringLiteral("Error during write test: ") + error);
    return false;
}
