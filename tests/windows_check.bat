@echo off
rem On Windows itself, or under wine: runs pray-resurrect.exe over each file
rem of inputs\ with cmd's < and >, and revive.bat over a copy of it, and
rem compares what they write with what the Linux build wrote for the same
rem file: expected\NAME.out, NAME.err and NAME.status. tools/windows-check.sh
rem lays out the folder, and compares the bytes again after a run under
rem wine, whose fc.exe finds any two files the same.
setlocal EnableDelayedExpansion
cd /d "%~dp0"
set failures=0
set checked=0
if exist actual rmdir /s /q actual
mkdir actual
for %%f in (inputs\*) do (
  set /a checked+=1
  pray-resurrect.exe < "%%f" > "actual\%%~nxf.out" 2> "actual\%%~nxf.err"
  set status=!errorlevel!
  set /p expected_status=< "expected\%%~nxf.status"
  if not "!status!"=="!expected_status!" (
    echo %%~nxf: exit status !status!, not !expected_status!
    set /a failures+=1
  )
  call :same "actual\%%~nxf.out" "expected\%%~nxf.out" "%%~nxf: standard output differs"
  call :same "actual\%%~nxf.err" "expected\%%~nxf.err" "%%~nxf: standard error differs"
  rem revive.bat writes NAME-alive.EXT only where the program succeeds.
  copy /y "%%f" "actual\%%~nxf" > nul
  call revive.bat "actual\%%~nxf" < nul > nul 2>&1
  if "!expected_status!"=="0" (
    call :same "actual\%%~nf-alive%%~xf" "expected\%%~nxf.out" "%%~nxf: revive.bat wrote other bytes"
  ) else if exist "actual\%%~nf-alive%%~xf" (
    echo %%~nxf: revive.bat left a file after a failure
    set /a failures+=1
  )
)
set /a passed=checked-failures
echo !passed! passed, !failures! failed
if not "!failures!"=="0" exit /b 1
if "!checked!"=="0" exit /b 1
exit /b 0

rem Counts a failure, with its line, unless the two files hold the same bytes.
:same
fc /b %1 %2 > nul 2>&1
if errorlevel 1 (
  echo %~3
  set /a failures+=1
)
exit /b 0
