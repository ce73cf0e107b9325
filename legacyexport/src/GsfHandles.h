#pragma once

#include <gsf/gsf.h>
#include <memory>

namespace quistor {

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a libgsf object.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace quistor
