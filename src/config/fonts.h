#pragma once

// Registers the embedded Vazirmatn faces and lets the families the views name
// ("dana", "vazir", "iransans") resolve to them unless the real faces are installed.
void registerVelmoraFonts();
