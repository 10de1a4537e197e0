<#
.SYNOPSIS
  Helper of the Korvane Package Updater: answers the program's questions about the company's
  winget source and packages, and installs and updates packages.

.DESCRIPTION
  Runs non-interactively under Windows PowerShell 5.1 and talks to winget through the
  Microsoft.WinGet.Client module. Exactly one mode switch is given per run. Answers are JSON
  written to standard output as UTF-8 without a byte-order mark; the exit code is 0 on success
  and non-zero on failure.

    -ModeRepair -Source S                   make winget usable again (no output is read)
    -ModeSourceGet -Source S                one source object
    -ModeSourceAdd -Source S -SourceURL U   re-add the source (runs elevated), one source object
    -ModeSelfUpdateAvailable -Source S -SelfId I   one self-update object
    -ModeSelfUpdate -Source S -SelfId I     update the program itself
    -ModeGetInstallers -Source S -Tag T     array of packages of the source with the tag that are not installed
    -ModeGetUpdates -Source S -Tag T        array of installed packages of the source that have an update
    -ModeInstallAndUpdatePackages -Config F -Source S [-InstallPackageIds L] [-UpdatePackageIds L]
                                            one compressed JSON object per package done, one per line

  Id lists are "id=version, id=version". Package ids, versions and extra arguments are only ever
  passed as parameter values, never pasted into a command.
#>
[CmdletBinding()]
param(
  [switch]$ModeRepair,
  [switch]$ModeSourceGet,
  [switch]$ModeSourceAdd,
  [switch]$ModeSelfUpdateAvailable,
  [switch]$ModeSelfUpdate,
  [switch]$ModeGetInstallers,
  [switch]$ModeGetUpdates,
  [switch]$ModeInstallAndUpdatePackages,
  [string]$Source = 'korvane',
  [string]$SourceURL = '',
  [string]$Tag = 'korvane',
  [string]$SelfId = 'Korvane.PackageUpdater',
  [string]$Config = '',
  [string]$InstallPackageIds = '',
  [string]$UpdatePackageIds = ''
)

Set-StrictMode -Version 2.0
$ErrorActionPreference = 'Stop'
$ProgressPreference = 'SilentlyContinue'
$ConfirmPreference = 'None'
# The program reads standard output and standard error merged, as one JSON answer, and the console
# host writes warning, verbose, debug and information records there as lines of their own: none
# of them may come out. Script modules do not see these preferences, so the main part below also
# drops those streams by redirection.
$WarningPreference = 'SilentlyContinue'
$VerbosePreference = 'SilentlyContinue'
$DebugPreference = 'SilentlyContinue'
$InformationPreference = 'SilentlyContinue'
$utf8NoBom = New-Object System.Text.UTF8Encoding $false
[Console]::OutputEncoding = $utf8NoBom
$OutputEncoding = $utf8NoBom

$WinGetModule = 'Microsoft.WinGet.Client'

function Write-Json {
  param([Parameter(Mandatory = $true)] $Value)
  [Console]::Out.Write((ConvertTo-Json -InputObject $Value -Compress -Depth 6))
  [Console]::Out.Write("`n")
}

# An array answer stays an array with one element or none ("[]").
function Write-JsonArray {
  param([object[]]$Items)
  if ($null -eq $Items -or $Items.Count -eq 0) {
    [Console]::Out.Write("[]`n")
    return
  }
  [Console]::Out.Write((ConvertTo-Json -InputObject @($Items) -Compress -Depth 6))
  [Console]::Out.Write("`n")
}

function Import-WinGetModule {
  if (-not (Get-Module -ListAvailable -Name $WinGetModule)) {
    throw "The PowerShell module $WinGetModule is not installed"
  }
  Import-Module -Name $WinGetModule -ErrorAction Stop
}

function Test-SourceName {
  param([string]$Name)
  if ($Name -notmatch '^[A-Za-z0-9._-]+$') { throw "Invalid source name" }
}

function ConvertTo-Int32 {
  param($Value)
  if ($null -eq $Value) { return 0 }
  # Installer and HRESULT codes arrive as unsigned 32-bit values; the program reads signed ones.
  $number = [int64]$Value
  if ($number -gt [int32]::MaxValue) { $number = $number - 4294967296 }
  return [int32]$number
}

# A property that older versions of the module lack: under strict mode reading a missing one fails.
function Get-OptionalProperty {
  param($Object, [string]$Name, $Default)
  if ($null -ne $Object -and $Object.PSObject.Properties[$Name]) { return $Object.$Name }
  return $Default
}

function ConvertTo-SourceAnswer {
  param($WinGetSource)
  [ordered]@{
    Name       = [string]$WinGetSource.Name
    Argument   = [string]$WinGetSource.Argument
    SourceType = [string]$WinGetSource.Type
    TrustLevel = [string](Get-OptionalProperty $WinGetSource 'TrustLevel' '')
    Explicit   = [bool](Get-OptionalProperty $WinGetSource 'Explicit' $false)
    Priority   = ConvertTo-Int32 (Get-OptionalProperty $WinGetSource 'Priority' 0)
  }
}

function Get-LatestVersion {
  param($Package)
  if ($Package.PSObject.Properties['AvailableVersions'] -and $Package.AvailableVersions -and
      @($Package.AvailableVersions).Count -gt 0) {
    return [string]@($Package.AvailableVersions)[0]
  }
  if ($Package.PSObject.Properties['Version']) { return [string]$Package.Version }
  return ''
}

function Find-InstalledPackage {
  param([string]$Id)
  Get-WinGetPackage -Id $Id -MatchOption Equals -ErrorAction SilentlyContinue | Select-Object -First 1
}

# "a=1, b=2" -> ordered list of @{ Id; Version }.
function Split-IdList {
  param([string]$List)
  $result = @()
  foreach ($part in ($List -split ',')) {
    $entry = $part.Trim()
    if ($entry -eq '') { continue }
    $equals = $entry.IndexOf('=')
    if ($equals -lt 0) {
      $result += @{ Id = $entry; Version = '' }
    } else {
      $result += @{ Id = $entry.Substring(0, $equals).Trim(); Version = $entry.Substring($equals + 1).Trim() }
    }
  }
  return $result
}

function Read-PackageConfig {
  param([string]$Path)
  $packages = @{}
  if ($Path -eq '' -or -not (Test-Path -LiteralPath $Path -PathType Leaf)) { return $packages }
  $json = [System.IO.File]::ReadAllText($Path, $utf8NoBom) | ConvertFrom-Json
  foreach ($item in @($json.Items)) {
    if ($null -ne $item -and $item.Id) { $packages[[string]$item.Id] = $item }
  }
  return $packages
}

function ConvertTo-InstallResultLine {
  param([string]$Id, [string]$Name, $Result, $Failure)
  $extended = [ordered]@{
    Message = ''; InnerException = ''; TargetSite = ''; StackTrace = ''; HelpLink = ''; Source = ''; HResult = 0
  }
  $installerCode = 0
  $status = 'Ok'
  $reboot = $false
  $correlation = ''
  $sourceName = $Source
  $exception = $null
  if ($null -ne $Result) {
    $installerCode = ConvertTo-Int32 $Result.InstallerErrorCode
    $status = [string]$Result.Status
    $reboot = [bool]$Result.RebootRequired
    $correlation = [string]$Result.CorrelationData
    if ($Result.Name) { $Name = [string]$Result.Name }
    if ($Result.Source) { $sourceName = [string]$Result.Source }
    $exception = $Result.ExtendedErrorCode
  }
  if ($null -ne $Failure) {
    $exception = $Failure
    $status = 'Error'
  }
  if ($null -ne $exception) {
    $extended.Message = [string]$exception.Message
    $extended.InnerException = [string]$exception.InnerException
    $extended.TargetSite = [string]$exception.TargetSite
    $extended.StackTrace = [string]$exception.StackTrace
    $extended.HelpLink = [string]$exception.HelpLink
    $extended.Source = [string]$exception.Source
    $extended.HResult = ConvertTo-Int32 $exception.HResult
  }
  [ordered]@{
    Id                 = $Id
    Name               = $Name
    Source             = $sourceName
    CorrelationData    = $correlation
    InstallerErrorCode = $installerCode
    ExtendedErrorCode  = $extended
    RebootRequired     = $reboot
    Status             = $status
  }
}

function Invoke-PackageAction {
  param([ValidateSet('Install', 'Update')] [string]$Action, [hashtable]$Entry, [hashtable]$Config)
  $arguments = @{ Id = $Entry.Id; Source = $Source; MatchOption = 'Equals'; Mode = 'Silent' }
  if ($Entry.Version -ne '') { $arguments.Version = $Entry.Version }
  $package = $Config[$Entry.Id]
  if ($null -ne $package) {
    if ($Action -eq 'Install' -and $package.PSObject.Properties['Scope'] -and $package.Scope) {
      $scope = [string]$package.Scope
      if ($scope -eq 'machine') { $arguments.Scope = 'SystemOrUnknown' }
      elseif ($scope -eq 'user') { $arguments.Scope = 'UserOrUnknown' }
    }
    if ($package.PSObject.Properties['ExtraInstallArgs'] -and $package.ExtraInstallArgs) {
      # Handed to the installer as one value; nothing here evaluates it.
      $arguments.Custom = [string]$package.ExtraInstallArgs
    }
  }
  $result = $null
  $failure = $null
  try {
    if ($Action -eq 'Install') { $result = Install-WinGetPackage @arguments }
    else { $result = Update-WinGetPackage @arguments }
  } catch {
    $failure = $_.Exception
  }
  Write-Json (ConvertTo-InstallResultLine -Id $Entry.Id -Name $Entry.Id -Result $result -Failure $failure)
}

function Invoke-Repair {
  if (-not (Get-Module -ListAvailable -Name $WinGetModule)) {
    if (-not (Get-PackageProvider -ListAvailable -Name NuGet -ErrorAction SilentlyContinue)) {
      Install-PackageProvider -Name NuGet -Scope CurrentUser -Force | Out-Null
    }
    Install-Module -Name $WinGetModule -Repository PSGallery -Scope CurrentUser -Force -AllowClobber | Out-Null
  }
  Import-WinGetModule
  Repair-WinGetPackageManager -Latest -Force | Out-Null
}

# Runs the one mode given; ends the script with its exit code.
function Invoke-Mode {
  $modes = @($ModeRepair, $ModeSourceGet, $ModeSourceAdd, $ModeSelfUpdateAvailable, $ModeSelfUpdate,
    $ModeGetInstallers, $ModeGetUpdates, $ModeInstallAndUpdatePackages) | Where-Object { $_ }
  if (@($modes).Count -ne 1) { throw 'Exactly one mode must be given' }
  Test-SourceName $Source

  if ($ModeRepair) {
    Invoke-Repair
    exit 0
  }

  Import-WinGetModule

  if ($ModeSourceGet) {
    $found = Get-WinGetSource -Name $Source -ErrorAction SilentlyContinue | Select-Object -First 1
    if ($null -eq $found) { exit 1 }
    Write-Json (ConvertTo-SourceAnswer $found)
    exit 0
  }

  if ($ModeSourceAdd) {
    $uri = $null
    if (-not [System.Uri]::TryCreate($SourceURL, [System.UriKind]::Absolute, [ref]$uri) -or $uri.Scheme -ne 'https') {
      throw 'The source address must be an https address'
    }
    if (Get-WinGetSource -Name $Source -ErrorAction SilentlyContinue) {
      Remove-WinGetSource -Name $Source | Out-Null
    }
    Add-WinGetSource -Name $Source -Argument $uri.AbsoluteUri -Type 'Microsoft.Rest' | Out-Null
    $added = Get-WinGetSource -Name $Source | Select-Object -First 1
    Write-Json (ConvertTo-SourceAnswer $added)
    exit 0
  }

  if ($ModeSelfUpdateAvailable) {
    $installed = Find-InstalledPackage $SelfId
    $offered = Find-WinGetPackage -Id $SelfId -Source $Source -MatchOption Equals | Select-Object -First 1
    $installedVersion = if ($null -ne $installed) { [string]$installed.InstalledVersion } else { '' }
    $version = if ($null -ne $offered) { Get-LatestVersion $offered } else { '' }
    $available = $false
    if ($null -ne $installed -and $installed.PSObject.Properties['IsUpdateAvailable']) {
      $available = [bool]$installed.IsUpdateAvailable
    }
    Write-Json ([ordered]@{
        InstalledVersion  = $installedVersion
        Id                = $SelfId
        IsUpdateAvailable = $available
        Version           = $version
      })
    exit 0
  }

  if ($ModeSelfUpdate) {
    $result = Update-WinGetPackage -Id $SelfId -Source $Source -MatchOption Equals -Mode Silent
    if ($null -ne $result -and [string]$result.Status -ne 'Ok') { exit 1 }
    exit 0
  }

  if ($ModeGetInstallers) {
    $answer = @()
    foreach ($package in @(Find-WinGetPackage -Source $Source -Tag $Tag)) {
      if ($null -eq $package) { continue }
      if ($null -ne (Find-InstalledPackage ([string]$package.Id))) { continue }
      $answer += [ordered]@{
        Id                = [string]$package.Id
        Name              = [string]$package.Name
        Version           = Get-LatestVersion $package
        Source            = [string]$package.Source
        InstalledVersion  = $null
        IsUpdateAvailable = $false
        IsRoot            = $true
      }
    }
    Write-JsonArray $answer
    exit 0
  }

  if ($ModeGetUpdates) {
    $answer = @()
    foreach ($package in @(Get-WinGetPackage -Source $Source)) {
      if ($null -eq $package -or -not $package.IsUpdateAvailable) { continue }
      $answer += [ordered]@{
        Id                = [string]$package.Id
        Name              = [string]$package.Name
        Version           = Get-LatestVersion $package
        Source            = [string]$package.Source
        InstalledVersion  = [string]$package.InstalledVersion
        IsUpdateAvailable = $true
        IsRoot            = $true
      }
    }
    Write-JsonArray $answer
    exit 0
  }

  if ($ModeInstallAndUpdatePackages) {
    $packageConfig = Read-PackageConfig $Config
    foreach ($entry in (Split-IdList $InstallPackageIds)) { Invoke-PackageAction -Action Install -Entry $entry -Config $packageConfig }
    foreach ($entry in (Split-IdList $UpdatePackageIds)) { Invoke-PackageAction -Action Update -Entry $entry -Config $packageConfig }
    exit 0
  }
}

try {
  # Answers are written to the console directly; whatever else a command emits, on any stream, is
  # dropped here so that it cannot spoil them.
  $null = Invoke-Mode 3>$null 4>$null 5>$null 6>$null
} catch {
  [Console]::Error.WriteLine($_.Exception.Message)
  exit 1
}
