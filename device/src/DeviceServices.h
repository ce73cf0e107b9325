#pragma once

// The shared services as the device program's windows reach them: the application object's
// settings, wallet and item clipboard. One place, so the windows do not depend on how the
// application object installs them.

class CAppSettings;
class CDataLayer;
class CItemClipboard;

// The application's settings; the edition's defaults while no application object runs.
CAppSettings& DeviceSettings();
// The current wallet; null until one was opened.
CDataLayer* DeviceWallet();
// The application's item clipboard; null while no application object runs.
CItemClipboard* DeviceClipboard();
