# Identifiers, endpoints and public keys of this build. Override any of them with -D at configure time.
set(ZETO_BUNDLE_IDENTIFIER "app.zetoreader.ZetoReader" CACHE STRING "Application identifier (keychain service, D-Bus name)")
set(ZETO_SIGNING_TEAM "ZETOREADER" CACHE STRING "Team part of the keychain access group")
# Empty: the build has no account service and the cloud voices are not offered. A deployment sets
# its hosted backend here, for example https://auth.zetoreader.app.
set(ZETO_AUTH_BACKEND_URL "" CACHE STRING "Hosted auth backend (empty: no account service)")
set(ZETO_AUTH_API_KEY "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJzdXBhYmFzZSIsInJlZiI6InpldG9yZWFkZXIiLCJyb2xlIjoiYW5vbiIsImlhdCI6MTczNTY4OTYwMCwiZXhwIjoyMDUxMjIyNDAwfQ.Y-Uatall1cuh-hnKaH8prnfbRJLtgF6AzzAv3qMycBZj5Rq1qWXVy6H6" CACHE STRING "Auth backend public (anonymous-role) key")
set(ZETO_WEBSITE_URL "https://zetoreader.app" CACHE STRING "Product website")
set(ZETO_PROXY_URL "https://proxy.zetoreader.app" CACHE STRING "Default speech and recognition proxy")
set(ZETO_PROXY_HOST_FAMILY_DOMAIN "zetoreader.app" CACHE STRING "Allowed proxy host family: product domain")
set(ZETO_PROXY_HOST_FAMILY_CONTAINER "zeto-proxy.azurecontainerapps.io" CACHE STRING "Allowed proxy host family: proxy container host")
set(ZETO_NAKDAN_HOST "nakdan.dicta.org.il" CACHE STRING "Vocalisation service host")
set(ZETO_TRANSLATE_HOST "translate.googleapis.com" CACHE STRING "Translation endpoint host")
set(ZETO_UPDATE_FEED "" CACHE STRING "Software-update feed (empty: updates stay inert)")
configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
