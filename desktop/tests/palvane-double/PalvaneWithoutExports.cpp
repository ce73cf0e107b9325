// A library by the wizard's file name that lacks both of its exports.
extern "C" __attribute__((visibility("default"))) int PalvaneVersion()
{
    return 1;
}
