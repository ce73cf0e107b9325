#pragma once

#include <QString>

// The web address behind a link number of the Help menu, the About box and the Template Tasks
// pane: the support page (4), the product's page (14, 27), its download page (29), its
// questions and answers (30), the page about custom icons (41), else the maker's home page.
QString GetWebLink(int linkNumber);
