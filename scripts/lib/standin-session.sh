# Sourced by scripts/run and scripts/test: a stand-in server for one session of the app.
#
# standin_start BUILD SESSION starts BUILD's stand-in server on free loopback ports with
# a fresh demo state and payment keys made for this session only (in the folder
# SESSION), writes the app's settings file there and exports what the app reads
# (KORVANE_SETTINGS and the payment secrets) and the demo account (KORVANE_TOUR_PHONE,
# KORVANE_TOUR_PASSWORD). It sets standin_pid, standin_base, standin_payment and
# standin_account. standin_stop stops the server and waits for it.

# A JSON string of the text (the texts here are addresses and paths).
standin_json() {
    local text=${1//\\/\\\\}
    printf '"%s"' "${text//\"/\\\"}"
}

standin_start() {
    local build=$1 session=$2
    # The app signs with the private key and holds the merchant key; the stand-in checks
    # with the public key and the same merchant key.
    (
        umask 077
        openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -outform DER -out "$session/alipay.der" 2>/dev/null
        openssl pkey -inform DER -in "$session/alipay.der" -pubout -out "$session/alipay-public.pem"
        base64 -w0 "$session/alipay.der" >"$session/alipay.key"
    )
    local wxpay_key
    wxpay_key=$(openssl rand -hex 16)
    KORVANE_STANDIN_WXPAY_KEY=$wxpay_key KORVANE_STANDIN_ALIPAY_PUBLIC_KEY="$session/alipay-public.pem" \
        "$build/StandInServer/korvane-standin-server" --port 0 --payment-port 0 >"$session/server.log" 2>&1 &
    standin_pid=$!
    local tries
    for tries in $(seq 100); do
        grep -q "Press Ctrl-C" "$session/server.log" 2>/dev/null && break
        if ! kill -0 "$standin_pid" 2>/dev/null; then
            echo "the stand-in server did not start:" >&2
            cat "$session/server.log" >&2
            return 1
        fi
        sleep 0.1
    done
    standin_field() { sed -n "s/^  $1: *//p" "$session/server.log" | head -1; }
    standin_base=$(standin_field "application server")
    standin_payment=$(standin_field "payment provider")
    standin_account=$(standin_field "demo account")
    local ca
    ca=$(standin_field "test CA certificate")
    if [[ -z "$standin_base" ]]; then
        echo "the stand-in server did not say where it listens:" >&2
        cat "$session/server.log" >&2
        return 1
    fi
    printf '{\n  "serverBaseURL": %s,\n  "pushRelayURL": %s,\n  "wechatUnifiedOrderURL": %s,\n  "caBundlePath": %s\n}\n' \
        "$(standin_json "$standin_base")" "$(standin_json "$standin_base")" \
        "$(standin_json "$standin_payment/pay/unifiedorder")" "$(standin_json "$ca")" >"$session/settings.json"
    export KORVANE_SETTINGS="$session/settings.json"
    export KORVANE_WXPAY_MERCHANT_KEY=$wxpay_key
    KORVANE_ALIPAY_RSA_PRIVATE_KEY=$(cat "$session/alipay.key")
    export KORVANE_ALIPAY_RSA_PRIVATE_KEY
    export KORVANE_TOUR_PHONE=${standin_account%% / *}
    export KORVANE_TOUR_PASSWORD=${standin_account#* / }
}

standin_stop() {
    [[ -n "${standin_pid:-}" ]] || return 0
    kill -TERM "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=""
}
