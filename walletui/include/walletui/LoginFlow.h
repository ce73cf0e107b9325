#pragma once

class CDataLayer;

// Asks for the password of a connected wallet with the dialog of its password type, at most
// three times; true once CDataLayer::Authenticate accepted one. A wrong password brings the
// dialog back empty, without a message; Cancel ends the flow. The desktop prefills the
// password it remembered for the wallet and, after a successful login, remembers or forgets
// the accepted one as the "Remember password" check box says.
bool LoginFlow(CDataLayer& layer);
