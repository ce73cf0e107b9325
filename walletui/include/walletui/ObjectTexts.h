#pragma once

#include <QString>

class CBaseObject;
class CDataLayer;
class CField;

// The display name of a field type ("<Default>", "UPPER CASE", ... "Currency") from the
// current edition's string table; a type outside 0 to 7 shows as "<Default>".
QString GetFieldTypeName(int fieldType);
QString GetFieldTypeName(const CField& field);

// The name under which a wallet file is shown. Pocket PC: the text after the last "\" or
// "/", without everything from its first "." unless keepExtension is set. Desktop: the
// file's name as a desktop shell shows it (keepExtension is not used), or the document
// template's string 128 when the path names no file.
QString GetFileTitleText(const QString& path, bool keepExtension);

// The names of the object's category and its ancestors, top level first, joined with
// " > "; "N/A" when a category on the way cannot be loaded or the chain of parents loops.
QString GetCategoryPath(CDataLayer& layer, const CBaseObject& object);
