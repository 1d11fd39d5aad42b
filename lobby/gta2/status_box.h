#pragma once

#include "gta2/status_sink.h"

#include <QObject>
#include <QString>

// The create-game window's status box without its widget: it collects lines even while the window is
// not shown (a join reports there too), each stamped with the time.
class StatusBox : public QObject, public StatusSink {
    Q_OBJECT

public:
    using QObject::QObject;

    // Appends the current time, " - ", the line and CR LF.
    void addStatus(const QString &line) override;
    void clear();
    QString text() const { return m_text; }

signals:
    void changed();

private:
    QString m_text;
};
