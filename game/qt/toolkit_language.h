#pragma once

// Qt's own texts (context menus, standard buttons) in Italian, whatever the system's
// language. Returns false where Qt's Italian translation is not installed; those texts then
// stay in English. Call once, after the application object exists.
bool speakItalianInToolkitTexts();
