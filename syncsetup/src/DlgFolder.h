#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

// The dialog's control identifiers.
namespace DlgFolderControl {
inline constexpr int Name = 1009;
} // namespace DlgFolderControl

// Asks for the name of a new subfolder; OK only while a name is typed.
class CDlgFolder : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDialogId = 1005;
    static constexpr int kMaxNameLength = 256;

    explicit CDlgFolder(QWidget* parent = nullptr);

    QString Name() const;

private:
    QLineEdit* m_name;
    QPushButton* m_ok;
};

// A name that can only make a folder directly inside the synchronized folder: not empty once
// trimmed, not "." or "..", without a separator. The trimmed name, or nothing.
std::optional<QString> ValidSubfolderName(const QString& typed);
