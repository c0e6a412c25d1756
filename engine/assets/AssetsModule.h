#pragma once
// Start-up of the resource side of the engine: installs the resource loader
// behind asset settings and the template loader, and registers the
// module's component types. Call once before loading.
namespace eng {
void InitAssets();
}
