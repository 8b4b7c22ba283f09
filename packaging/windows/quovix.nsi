; The Quovix installer: per-user (no administrator rights), into the user's program folder,
; with a Start-menu entry and an uninstaller registered under HKCU.
; makensis -DVERSION=<x.y.z> -DSTAGE=<folder with the program files> -DOUTFILE=<setup.exe>
; A 64-bit installer for the 64-bit program (and for Wine without its 32-bit part).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not set"
!endif
!ifndef STAGE
  !error "STAGE is not set"
!endif
!ifndef OUTFILE
  !define OUTFILE "quovix-setup-${VERSION}.exe"
!endif

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quovix"

Name "Quovix ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quovix"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
ShowInstDetails show
ShowUnInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quovix"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Quovix"
  CreateShortcut "$SMPROGRAMS\Quovix\Quovix.lnk" "$INSTDIR\quovix.exe"
  CreateShortcut "$SMPROGRAMS\Quovix\Uninstall Quovix.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "Quovix"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "Quovix"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\quovix.exe"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller removes the program files only; the store under the application-data
; folder stays, so a new install finds the watch list again.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Quovix\Quovix.lnk"
  Delete "$SMPROGRAMS\Quovix\Uninstall Quovix.lnk"
  RMDir "$SMPROGRAMS\Quovix"
  ; Only what the installer put there: the folder may have been chosen by the user.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\tls"
  RMDir /r "$INSTDIR\networkinformation"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\quovix.exe"
  Delete "$INSTDIR\quovix-announce.exe"
  Delete "$INSTDIR\RegJson.reg"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINST_KEY}"
  ; A removed program does not start at login any more.
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Quovix"
SectionEnd
