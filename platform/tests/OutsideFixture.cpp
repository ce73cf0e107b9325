// A library for the tests to load by name, as the programs load their outside libraries.
extern "C" __attribute__((visibility("default"))) int VessikFixtureDouble(int value)
{
    return value * 2;
}
