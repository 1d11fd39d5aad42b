#include "settings/setting_keys.h"

#include <QSet>
#include <QTest>

class TestSettingKeys : public QObject {
    Q_OBJECT

private slots:
    // The store folds case, so two entries whose names differ only in case would be one stored value
    // read and written under two meanings.
    void namesAreUniqueWithinTheirKey()
    {
        QSet<QString> seen;
        for (const SettingKey &key : settingKeys()) {
            const QString where = key.keyPath().toLower() + QLatin1Char('\\') + key.storedName().toLower();
            QVERIFY2(!seen.contains(where), qPrintable(where));
            seen.insert(where);
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingKeys)
#include "tst_setting_keys.moc"
