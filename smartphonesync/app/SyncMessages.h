#pragma once

#include <QString>

class QWidget;

// A warning under the utility's title, with OK only: what the user must know went wrong.
void WarnUser(QWidget* owner, const QString& text);
