@echo off
rem On Windows itself, or under wine: runs pray-resurrect.exe over each file
rem of inputs\ with cmd's < and >, and pray-revive.exe once over a folder
rem holding a copy of revive-inputs\, and compares what they write with
rem what the Linux build wrote for the same files: expected\NAME.out,
rem NAME.err and NAME.status, and the folder expected\revive\ with
rem revive.status.
rem tools/windows-check.sh lays out the folder, and compares the bytes again
rem after a run under wine, whose fc.exe finds any two files the same.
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
)

rem pray-revive.exe writes NAME-alive.EXT beside each file it revives, and
rem nothing for the others: the folder of revive-inputs\ must end as the
rem Linux run left it.
mkdir actual\revive
copy /y revive-inputs\* actual\revive\ > nul
pray-revive.exe actual\revive < nul > actual\revive.txt
set status=!errorlevel!
set /p expected_status=< expected\revive.status
if not "!status!"=="!expected_status!" (
  echo pray-revive: exit status !status!, not !expected_status!
  set /a failures+=1
)
for %%f in (expected\revive\*) do (
  set /a checked+=1
  call :same "actual\revive\%%~nxf" "%%f" "%%~nxf: pray-revive left other bytes"
)
for %%f in (actual\revive\*) do (
  if not exist "expected\revive\%%~nxf" (
    echo %%~nxf: pray-revive wrote a file the Linux run did not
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
