#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Our stand-in for the hamachi command-line tool, first on PATH while this object lives, with its state
// folder and a documents folder named by the XDG settings. The environment is put back afterwards.
class HamachiStandin {
public:
    HamachiStandin();
    ~HamachiStandin();
    HamachiStandin(const HamachiStandin &) = delete;
    HamachiStandin &operator=(const HamachiStandin &) = delete;

    bool isReady() const { return m_ready; }
    // Without the tool on PATH (Hamachi not installed).
    void uninstall();
    void setDaemonRunning(bool on) { setFlag(QStringLiteral("daemon"), on); }
    void setJoinFails(bool on) { setFlag(QStringLiteral("join-fails"), on); }
    void setHanging(bool on) { setFlag(QStringLiteral("hang"), on); }

    // The argument lists of every call so far.
    QList<QStringList> calls() const;
    // The documents folder the XDG settings name: "docs" in the stand-in's folder unless a test names
    // another, which need not exist.
    QString documentsFolder() const { return m_documents; }
    bool setDocumentsFolder(const QString &folder);

private:
    void setFlag(const QString &name, bool on);

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QByteArray m_oldState;
    QByteArray m_oldConfig;
    QString m_documents = m_dir.path() + QStringLiteral("/docs");
    bool m_ready = false;
};
