#pragma once
// Registers the assembly desk's windows with the registry under their window names, and the
// counter's builds of the shared ones: the notepad on its own file, the customer dialogs without
// type, region and the disabled box.

namespace jxc {

void registerAssemblyDeskWindows();

}  // namespace jxc
