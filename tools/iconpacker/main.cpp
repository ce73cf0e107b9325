// Packs the built-in icons: reads the icon set's description and art, writes one icon file per
// group and the resource list that embeds them.
#include "ArtLibrary.h"
#include "IconManifest.h"
#include "IconPacker.h"
#include "PackError.h"

#include <QGuiApplication>
#include <iostream>

int main(int argc, char** argv)
{
    // SVG rendering needs the GUI side of Qt, but no screen.
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 5) {
        std::cerr
            << "usage: iconpacker <icon sources> <icon formats> <art folder> <output folder>\n";
        return 2;
    }
    try {
        const IconManifest manifest = IconManifest::fromFiles(arguments[1], arguments[2]);
        const ArtLibrary art(arguments[3]);
        IconPacker(art, arguments[4]).pack(manifest);
    } catch (const PackError& error) {
        std::cerr << "iconpacker: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
