@echo off
rem ===========================================================================
rem  EXAMPLE ONLY. This batch file is not part of the system: it shows how a
rem  deployment's Start.bat can use the core picker tool. Adapt it to your
rem  application (name, arguments, window title) before use.
rem
rem  Lay it in the App directory beside app.exe, with the tool in
rem  Sys\Affinity\Mirtavel.exe, and start the application through it.
rem ===========================================================================
setlocal

rem The tool must run with the App directory as its working directory, which
rem is where this file lies, wherever it was started from.
cd /d "%~dp0"
if not exist Sys\Affinity\Mirtavel.exe goto unbound

rem The tool leaves its decision in C:\Tmp\NextCPU.txt and returns it as its
rem exit code. For a chosen core the exit code's decimal digits are exactly
rem the hexadecimal core mask of the file's first line "cpuHex=...": 1, 2,
rem 4, 8, then 10 for core 4, 20 for core 5 ... 80000000 for core 31. That is
rem the form "start /affinity" expects, so the exit code is passed on as it
rem stands.
rem   -1  no core: a single processor, or Windows XP/Server 2003 or older
rem    0  no decision: the tool was not started from the App directory
rem    1  core 0, or a value the tool could not convert (it says which on
rem       the console); the file's "cpuHex=" line tells them apart
Sys\Affinity\Mirtavel.exe
set CORE_MASK=%ERRORLEVEL%

if %CORE_MASK% LEQ 0 goto unbound
if not "%CORE_MASK%"=="1" goto bound
set CPU_HEX=
if exist C:\Tmp\NextCPU.txt for /f "usebackq tokens=1,2 delims==" %%A in ("C:\Tmp\NextCPU.txt") do if "%%A"=="cpuHex" set CPU_HEX=%%B
if not "%CPU_HEX%"=="1" goto unbound

:bound
start "" /affinity %CORE_MASK% app.exe %*
goto :eof

:unbound
start "" app.exe %*
