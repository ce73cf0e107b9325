#pragma once

// Brennic, the wallet data layer: everything the library exports. CDataLayer opens a
// wallet file and loads and saves its cards, categories and templates, which the object
// classes hold in memory and the owning lists hand over.

#include "brennic/DataLayer.h"
#include "brennic/Field.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
