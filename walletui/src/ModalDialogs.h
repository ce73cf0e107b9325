#pragma once

// Ends the modal dialogs that are open, innermost first, as their Cancel would; their own
// event loops return once control gets back to them. For a wallet that goes away under them.
void CloseModalDialogs();
