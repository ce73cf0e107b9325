#pragma once

#include <QTextBrowser>

// The wizard's three read-only documents, written in HTML.
enum RichDocumentId
{
    IDR_POCKETPC_INSTRUCTIONS = 1017,
    IDR_OVERVIEW = 1021,
    IDR_SMARTPHONE_INSTRUCTIONS = 1050,
};

// Where the Smartphone instructions send the user for more information.
QString SmartphoneInformationAddress();

// The document's HTML.
QString RichDocument(RichDocumentId id);

// A read-only, scrolling, bordered document view. Links do nothing unless opened through the
// shell is switched on; then a click opens a web address and nothing else.
class RichDocumentView : public QTextBrowser
{
public:
    explicit RichDocumentView(QWidget* parent = nullptr);

    void OpenLinksThroughShell();
};

// Shows the document in the view.
void LoadRtfResource(RichDocumentView& view, RichDocumentId id);
