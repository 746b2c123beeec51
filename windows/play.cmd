@echo off
rem Starts the intro with its music, as on a machine with a Gravis Ultrasound, unless
rem ULTRASND or BLASTER already says which card to play through.
setlocal
if not defined ULTRASND if not defined BLASTER set ULTRASND=240,3,3,5,5
cd /d "%~dp0"
start "" rovuruva-window.exe %*
