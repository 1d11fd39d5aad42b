#pragma once

#include <QString>

class StatusSink;

// The write test of the map handling: whether the lobby may write into GTA2's "data" folder, with a
// failure told in the status box rather than the chat.
class MapWriteTest {
public:
    MapWriteTest(QString gta2Folder, StatusSink &status) : m_gta2Folder(std::move(gta2Folder)), m_status(status) {}

    bool passes();

private:
    QString m_gta2Folder;
    StatusSink &m_status;
};
