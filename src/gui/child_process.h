#pragma once

#include <QProcess>

namespace plexor::gui {

// A program this one starts for itself (the twin behind the Live window)
// ends with this program: were this one killed, it would otherwise go on
// serving its ports with nobody to stop it.
void end_with_this_program(QProcess& process);

}  // namespace plexor::gui
