#include "RichDocuments.h"

#include "platform/ShellOpen.h"

#include <QUrl>

namespace {

const QString kDocumentStyle =
    QStringLiteral("<html><body style=\"font-family: Tahoma, sans-serif;\">%1</body></html>");

QString OverviewHtml()
{
    return QStringLiteral(
        "<p>Your wallet file is kept in step between Vessik on this computer and Vessik on "
        "your Windows Mobile device by the file synchronization of ActiveSync.</p>"
        "<p>ActiveSync synchronizes every file stored under a special folder on this computer, "
        "usually named <b>Pocket_PC My Documents</b>. The desktop and device editions of "
        "Vessik open the same wallet file, so while the wallet is stored under that folder, "
        "ActiveSync keeps both copies up to date whenever your device connects.</p>"
        "<p>This wizard moves your wallet file into that folder, or opens another wallet file "
        "that is already set up for synchronization.</p>");
}

QString PocketPcInstructionsHtml()
{
    return QStringLiteral(
        "<ol>"
        "<li>Open ActiveSync on this computer.</li>"
        "<li>Press <b>Options</b> (or choose <b>Tools &gt; Options</b>).</li>"
        "<li>On the <b>Sync Options</b> tab, make sure that <b>Files</b> is checked.</li>"
        "<li>Press <b>OK</b> and close ActiveSync.</li>"
        "<li>Press <b>Cancel</b> in this wizard, then start the wizard again from Vessik.</li>"
        "</ol>");
}

QString SmartphoneInstructionsHtml()
{
    const QString address = SmartphoneInformationAddress();
    return QStringLiteral(
               "<p>Smartphones do not synchronize files through ActiveSync. Vessik for "
               "Smartphone comes with a separate file sync utility that keeps your wallet file "
               "in step between this computer and your Smartphone.</p>"
               "<p>You will find its shortcut in the Vessik group of the Start menu. Start it, "
               "then add your wallet file to the files it synchronizes.</p>"
               "<p>For more information, visit <a href=\"%1\">%1</a>.</p>")
        .arg(address.toHtmlEscaped());
}

} // namespace

QString SmartphoneInformationAddress()
{
    return QStringLiteral("https://www.delcora.example/vessik/smartphone-sync");
}

QString RichDocument(RichDocumentId id)
{
    switch (id) {
    case IDR_POCKETPC_INSTRUCTIONS:
        return kDocumentStyle.arg(PocketPcInstructionsHtml());
    case IDR_OVERVIEW:
        return kDocumentStyle.arg(OverviewHtml());
    case IDR_SMARTPHONE_INSTRUCTIONS:
        return kDocumentStyle.arg(SmartphoneInstructionsHtml());
    }
    return {};
}

RichDocumentView::RichDocumentView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichDocumentView::OpenLinksThroughShell()
{
    setTextInteractionFlags(textInteractionFlags() | Qt::LinksAccessibleByMouse |
                            Qt::LinksAccessibleByKeyboard);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        platform::ShellOpen::open(link.toString());
        QTextCursor cursor = textCursor();
        cursor.setPosition(0);
        setTextCursor(cursor);
    });
}

void LoadRtfResource(RichDocumentView& view, RichDocumentId id)
{
    view.setHtml(RichDocument(id));
}
