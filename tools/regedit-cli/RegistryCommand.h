#pragma once

#include <QStringList>
#include <QTextStream>

// The registry editor's commands, on the desktop machine's registry or, after "--device", on
// the simulated device's:
//   list KEY                       the subkeys ([name]) and values (name, type, data)
//   get KEY NAME                   one value's data
//   set KEY NAME TYPE DATA         TYPE: sz, expand_sz, dword (decimal or 0x hex), binary (hex)
//   delete KEY [NAME]              a value, or the key with everything beneath it
// KEY starts with its root: HKCU\ or HKLM\ (or HKEY_CURRENT_USER\, HKEY_LOCAL_MACHINE\).
// An empty NAME is the key's default value. Results: 0 done, 1 failed, 2 wrong use.
int RunRegistryCommand(QStringList arguments, QTextStream& out, QTextStream& err);
