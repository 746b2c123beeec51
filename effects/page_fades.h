// Page changes by palette: only entries 19 (outline), 20 (fill) and 21 (shadow) move.
#pragma once

void FadeOutPage();
void FadeInPage();
