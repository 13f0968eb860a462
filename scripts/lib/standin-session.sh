# Sourced by scripts/run, scripts/test and the installed-copy test: a stand-in server for
# one session of the app.
#
# standin_start SERVER SESSION starts the stand-in server program SERVER on free loopback
# ports with a fresh demo state and payment keys made for this session only (in the
# folder SESSION), has it write the app's settings file there and exports what the app reads
# (KORVANE_SETTINGS and the payment secrets) and the demo account (KORVANE_TOUR_PHONE,
# KORVANE_TOUR_PASSWORD) with the secret of the server's control routes, through which a
# tour moves the server's clock on (KORVANE_TOUR_CONTROL_SECRET). It sets standin_pid,
# standin_base, standin_payment and standin_account. standin_stop stops the server and
# waits for it. tour_home HOME puts a photo of a vehicle licence into the photo album of
# the app's home HOME, for the maintenance query. user_pictures_folder prints the user's
# pictures folder, which the app's photo library also shows, as the app finds it
# (nothing when the user has switched it off).

# A JSON string of the text (the texts here are addresses and paths).
standin_json() {
    local text=${1//\\/\\\\}
    printf '"%s"' "${text//\"/\\\"}"
}

standin_start() {
    local server=$1 session=$2
    # The app signs with the private key and holds the merchant key; the stand-in checks
    # with the public key and the same merchant key.
    (
        umask 077
        # The setting holds PKCS#8 (what genpkey writes in DER is the older RSA form).
        openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$session/alipay.pem" 2>/dev/null
        openssl pkcs8 -topk8 -nocrypt -in "$session/alipay.pem" -outform DER -out "$session/alipay.der"
        openssl pkey -in "$session/alipay.pem" -pubout -out "$session/alipay-public.pem"
        base64 -w0 "$session/alipay.der" >"$session/alipay.key"
    )
    local wxpay_key
    wxpay_key=$(openssl rand -hex 16)
    KORVANE_STANDIN_WXPAY_KEY=$wxpay_key KORVANE_STANDIN_ALIPAY_PUBLIC_KEY="$session/alipay-public.pem" \
        "$server" --port 0 --payment-port 0 --show-control-secret --app-settings "$session/settings.json" \
        >"$session/server.log" 2>&1 &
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
    if [[ -z "$standin_base" ]]; then
        echo "the stand-in server did not say where it listens:" >&2
        cat "$session/server.log" >&2
        return 1
    fi
    export KORVANE_SETTINGS="$session/settings.json"
    export KORVANE_WXPAY_MERCHANT_KEY=$wxpay_key
    KORVANE_ALIPAY_RSA_PRIVATE_KEY=$(cat "$session/alipay.key")
    export KORVANE_ALIPAY_RSA_PRIVATE_KEY
    export KORVANE_TOUR_PHONE=${standin_account%% / *}
    export KORVANE_TOUR_PASSWORD=${standin_account#* / }
    KORVANE_TOUR_CONTROL_SECRET=$(standin_field "control secret")
    export KORVANE_TOUR_CONTROL_SECRET
}

# In a subshell: what it makes is the user's only, as what the app makes.
tour_home() (
    umask 077
    local album="$1/Media/Photos"
    mkdir -p "$album"
    [[ -e "$album/IMG_0001.JPG" ]] && return 0
    local font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    convert -size 960x640 xc:'#dfe6dd' \
        -fill '#f4f7f2' -stroke '#7d9a86' -strokewidth 4 -draw 'roundrectangle 30,30 930,610 24,24' \
        -stroke none -fill '#2f4f3a' -font "$font" -pointsize 46 -gravity north -annotate +0+60 '中华人民共和国机动车行驶证' \
        -gravity northwest -pointsize 34 -fill '#333333' \
        -annotate +90+170 '号牌号码  京N12345' -annotate +90+230 '车辆类型  小型轿车' \
        -annotate +90+290 '品牌型号  一汽奥迪 A4L 2.0T' -annotate +90+350 '车辆识别代号  LFV3A28K8D3012345' \
        -annotate +90+410 '发动机号码  CDZ123456' -annotate +90+470 '注册日期  2013-05-20' \
        -fill none -stroke '#c0392b' -strokewidth 6 -draw 'circle 790,500 790,420' \
        -stroke none -fill '#c0392b' -pointsize 26 -annotate +735+485 '车辆管理所' \
        -quality 88 "$album/IMG_0001.JPG"
)

user_pictures_folder() {
    local folder=""
    [[ "${XDG_PICTURES_DIR:-}" == /* ]] && folder=$XDG_PICTURES_DIR
    if [[ -z "$folder" ]]; then
        local config=${XDG_CONFIG_HOME:-}
        [[ "$config" == /* ]] || config="$HOME/.config"
        # Its last XDG_PICTURES_DIR="..." line: "$HOME/..." or an absolute path.
        if [[ -f "$config/user-dirs.dirs" ]]; then
            folder=$(sed -n 's/^[[:space:]]*XDG_PICTURES_DIR="\(.*\)"[[:space:]]*$/\1/p' "$config/user-dirs.dirs" | tail -n 1)
            [[ "$folder" == '$HOME' || "$folder" == '$HOME/'* ]] && folder="$HOME${folder#'$HOME'}"
        fi
        [[ "$folder" == /* ]] || folder="$HOME/Pictures"
    fi
    [[ "${folder%/}" == "${HOME%/}" ]] || echo "$folder"
}

standin_stop() {
    [[ -n "${standin_pid:-}" ]] || return 0
    kill -TERM "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
    standin_pid=""
}
