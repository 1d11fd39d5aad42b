/*
 * Collects status lines in arrival order for tests to compare afterwards.
 */
#pragma once

#include "gta2/status_sink.h"

#include <QStringList>

// Keeps every status line.
class RecordingStatus : public StatusSink {
public:
    void addStatus(const QString &line) override { lines.append(line); }
    QStringList lines;
};
