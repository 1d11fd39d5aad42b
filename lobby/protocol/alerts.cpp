#include "alerts.h"

void Alerts::AlertChatMessage(const QString &) {}
void Alerts::AlertPrivateMessage() {}
