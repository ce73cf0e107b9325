#pragma once

class QFileDialog;

namespace platform {

// Rearranges Qt's own file dialog for a device's narrow screen: the "Look in" folder box gets
// the whole top row, the back, forward, up, new-folder and view buttons a row under it,
// where the host's arrangement squeezes the box to nothing beside them.
void FitFileDialogToDevice(QFileDialog& dialog);

} // namespace platform
