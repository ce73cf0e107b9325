#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>
#include <QtGlobal>

class CPathLabel;
class QLabel;

// The dialog's control identifiers.
namespace DlgDbInfoControl {
inline constexpr int Location = 1011;
inline constexpr int CategoryCount = 1049;
inline constexpr int CardCount = 1050;
inline constexpr int TemplateCount = 1051;
inline constexpr int FileSize = 1048;
inline constexpr int Compress = 1047;
inline constexpr int LibraryVersion = 1052;
} // namespace DlgDbInfoControl

// "Wallet Information": where the current wallet lies, its file size, how many categories,
// cards and templates it holds and the database engine's version, with Compress to compact
// the file. Dialog 152, controls in DlgDbInfoControl; "Close" is IDCANCEL.
// A wallet must be current while the dialog lives.
class CDlgDbInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgDbInfo(QWidget* parent = nullptr);

    // Writes the wallet file's size into FileSize; "N/A" when the file cannot be found.
    void ShowFileSize();

private:
    void BuildControls();
    void OnInitDialog();
    // Opens wide enough to show the wallet's path whole, up to a part of the screen.
    void SizeToShowPath();
    // Compacts the wallet and reports the outcome; a success shows the new size at once.
    void OnCompress();

    CPathLabel* m_location;
    QLabel* m_categories;
    QLabel* m_cards;
    QLabel* m_templates;
    QLabel* m_fileSize;
    QLabel* m_libraryVersion;
};

// A file size in whole kilobytes, rounded up and grouped as the locale groups numbers:
// "1,234 KB". Sizes beyond 4 GB are shown in full.
QString FormatKilobyteSize(qint64 bytes, const QLocale& locale = QLocale());
