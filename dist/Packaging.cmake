# The Debian package: `cpack --preset release` in a configured and built release tree makes
# zorvel_<version>_amd64.deb, installed under /usr. Its library dependencies are read from the
# executables themselves; what only improves the program is recommended or suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvel)
set(CPACK_PACKAGE_VENDOR "Zorvel")
set(CPACK_PACKAGE_CONTACT "Zorvel developers <support@zorvel.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zorvel.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The desktop picture is drawn with the Liberation fonts the pages name, as browsers show them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
# xdg-open shows the day page; gsettings sets GNOME's wallpaper.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libglib2.0-bin")
# Desktop-picture setters for window managers without a desktop of their own, X and Wayland.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "feh | xwallpaper, swaybg")
# CPack indents the lines after the summary itself; "." stands for an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop calendar with a Russian interface
Zorvel keeps no window open: each run reads its calendar databases and
writes HTML pages - the day page, shown as the desktop wallpaper or in the
browser, the week page and the month page - with holidays, name days, the
sun and the moon, rotates the desktop picture and can swap the boot logo
for the month's picture.
.
zorvel /p, the menu entry Календарь Zorvel, opens the settings window.
Each user's program folder is ~/.local/share/zorvel, seeded at the first
run from /usr/share/zorvel; removing the package leaves it alone.")

include(CPack)
