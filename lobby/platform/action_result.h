#pragma once

#include <QString>

// What became of asking the platform to do something: done, or not done and why (a text for the user).
struct ActionResult {
    bool ok = false;
    QString reason; // empty when ok

    static ActionResult done() { return {true, {}}; }
    static ActionResult failed(const QString &reason) { return {false, reason}; }
};
