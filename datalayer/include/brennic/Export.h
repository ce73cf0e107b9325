#pragma once

// Marks the classes that libBrennic exports; everything else stays inside the library.
#define BRENNIC_EXPORT __attribute__((visibility("default")))
