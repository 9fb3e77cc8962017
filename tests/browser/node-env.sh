# Sourced by the browser check scripts: needs source_dir and build_dir; sets browser and
# node_dir, or exits 77 (skipped) when node or chromium is absent.
browser=${CHROMIUM:-$(command -v chromium || true)}
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "SKIP: node and npm are needed for the browser checks"; exit 77
fi
if [ -z "$browser" ] || [ ! -x "$browser" ]; then
    echo "SKIP: chromium is not installed"; exit 77
fi

# Node modules live in the build tree, so the source tree stays clean; reinstalled whenever the
# lock file changes.
node_dir="$build_dir/tests/browser/node"
mkdir -p "$node_dir"
if ! cmp -s "$source_dir/tests/browser/package-lock.json" "$node_dir/package-lock.json" ||
    [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    cp "$source_dir/tests/browser/package.json" "$source_dir/tests/browser/package-lock.json" \
        "$node_dir/"
    # playwright-core carries no browser; the system chromium is driven instead.
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$node_dir" --ignore-scripts --no-audit \
        --no-fund --loglevel=error
fi
# Node resolves the module from the script's own folder.
cp "$source_dir/tests/browser/check-pages.mjs" "$node_dir/"
