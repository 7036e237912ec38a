#pragma once
// The session of this running program: a unique id that other programs on the machine can test
// for liveness. It is held by an exclusive lock (flock) on the file data/sessions/<id>.session for
// the life of the process; the lock goes when the process ends, however it ends, so a session
// whose file can be locked (or is gone) belongs to a program that no longer runs. Document drafts
// carry the session that holds them.

#include <QString>
#include <QStringList>

namespace jxc::session {

// This program's session for the current data folder, started on first use (and anew when the
// data folder changed). Throws DbError when the session file cannot be made.
QString current();
// Whether a running program (this one included) holds the session `id`. A dead session's file is
// removed on the way.
bool isAlive(const QString& id);
// Ends this program's session (its drafts then count as a dead program's). Tests only: a program
// ends its session by ending.
void end();
// Removes the files of dead sessions from the sessions folder; returns their ids.
QStringList removeDeadSessionFiles();

}  // namespace jxc::session
