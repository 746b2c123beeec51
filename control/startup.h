// The whole run, from the DOS prompt back to it.
#pragma once

void IntroMain();
