// What assistive technology (a screen reader, over the toolkit's accessibility bridge)
// sees of the controls that the toolkit alone would show wrongly: see TStaticText.
#pragma once

namespace platform::qt {

// Makes the toolkit describe the controls of this layer; once per process, before any
// form is built (the application object does it).
void InstallAccessibility();

} // namespace platform::qt
